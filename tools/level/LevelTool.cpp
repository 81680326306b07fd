/*
 * Carries out the three commands of a command-line tool for stored levels and save records.
 * RunLevelTool picks the command by name and argument count; each command reads its whole input
 * with ReadFile, converts it through the object stream or JSON code, and writes to the streams it
 * is given. The commands return 0 on success and 1 when a file cannot be read, understood or
 * written, and a call that matches no command returns 2.
 */
#include "LevelTool.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "LevelJson.h"
#include "cloud/SaveGameData.h"
#include "level/LevelStreamClasses.h"
#include "level/KindTable.h"
#include "level/ObjectStreamReader.h"
#include "level/ObjectStreamWriter.h"

namespace mt {
namespace {

constexpr const char* kUsage =
    "usage: mossytrail-level dump FILE                print a level file or save record as JSON\n"
    "       mossytrail-level encode JSON_FILE OUT_FILE write the stored form of such a JSON document\n"
    "       mossytrail-level check FILE               check a level file and count its objects per kind\n";

// Reports its own failure on err, so callers only have to return 1.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << path << ": cannot open\n";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        err << path << ": cannot read\n";
        return false;
    }
    return true;
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes, err)) return 1;
    ObjectStreamResult r = ObjectStreamReader(GameStreamRegistry()).Read(bytes);
    if (!r) {
        err << path << ": " << r.error << "\n";
        return 1;
    }
    // The pointer leads into r.root, so r has to live until the text is made.
    out << RecordToJson(*r.rootClass, r.rootClass->recordIn(r.root));
    return 0;
}

int Encode(const std::string& jsonPath, const std::string& outPath, std::ostream& err) {
    std::vector<std::uint8_t> text;
    if (!ReadFile(jsonPath, text, err)) return 1;
    JsonRecord j = RecordFromJson(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                  GameStreamRegistry());
    // A null class is the sign of failure. Parsing and conversion are both finished before any
    // file is opened, so a bad document leaves an existing OUT_FILE as it was.
    if (!j.cls) {
        err << jsonPath << ": " << j.error << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes = ObjectStreamWriter::Write(*j.cls, j.cls->recordIn(j.record));
    // Write beside the target and rename, so a failed write never leaves half a file.
    const std::string temp = outPath + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // This one test covers opening, writing and flushing, since an earlier failure leaves the
        // stream in a failed state.
        if (!f.flush()) {
            err << outPath << ": cannot write\n";
            std::remove(temp.c_str());
            return 1;
        }
    }
    // The temporary name differs from the target only by its ending, so both are in the same
    // directory. On POSIX systems the rename then replaces an existing target in one step.
    if (std::rename(temp.c_str(), outPath.c_str()) != 0) {
        err << outPath << ": cannot write\n";
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}

int Check(const std::string& path, std::ostream& out, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes, err)) return 1;
    // The game reads levels with the level classes only; knowing every stored class here lets
    // the tool name a save record given in place of a level.
    std::string error;
    const std::optional<GameLevelBinHolder> level =
        ObjectStreamReader(GameStreamRegistry()).ReadAs<GameLevelBinHolder>(bytes, &error);
    if (!level) {
        err << path << ": " << error << "\n";
        return 1;
    }
    const GameLevelBinHolder& h = *level;
    out << path << ": level file of level " << h.levelNo << "\n";
    std::size_t total = 0;
    for (const BinaryLevelKind& k : kBinaryLevelMemberOrder) {
        const LevelObjectArray& a = h.*k.array;
        std::ostringstream line;
        line << ObjectTypeName(k.type);
        // An array missing from the file is told apart from one stored with no elements, which
        // prints a plain 0.
        if (!a) {
            line << " 0 (not stored)";
        } else {
            std::size_t present = 0, patrols = 0;
            // Only filled slots count towards the kind and the total. An array of three slots with
            // one empty prints "2 (1 absent)" and adds 2. An object counts as patrolling when it
            // has at least one waypoint; a stored but empty list does not count.
            for (const auto& o : *a) {
                if (!o) continue;
                ++present;
                if (o->waypoints && !o->waypoints->empty()) ++patrols;
            }
            total += present;
            line << " " << present;
            if (present != a->size()) line << " (" << a->size() - present << " absent)";
            if (patrols) line << " (" << patrols << " patrolling)";
        }
        out << "  " << line.str() << "\n";
    }
    out << "  total " << total << "\n";
    return 0;
}

}  // namespace

// The list starts with the command, without the program's name. The count is part of each match,
// so "check" with no file prints the usage text instead of reading past the end.
int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1], out, err);
    if (args.size() == 3 && args[0] == "encode") return Encode(args[1], args[2], err);
    if (args.size() == 2 && args[0] == "check") return Check(args[1], out, err);
    err << kUsage;
    return 2;
}

}  // namespace mt
