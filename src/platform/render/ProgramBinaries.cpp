/*
 * Keeps linked GL programs on disk and hands them back on a later start. Remember only queues a
 * program; SavePending reads the binaries from the driver and writes the files, so it needs the GL
 * context and programs that still exist. Load takes a file only if its header and key match and
 * the driver accepts the binary; otherwise it returns 0. A file holds the magic text, the key's
 * length, the key, the binary format and then the binary up to the end.
 */
#include "ProgramBinaries.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "../engine/Log.h"

namespace mt {

namespace {

// Changing this text makes Load refuse the files already kept, which is needed whenever the layout
// changes. It is written without its terminating zero.
constexpr char kMagic[] = "mossytrail program 1\n";

std::string& Directory() {
    static std::string dir;
    return dir;
}

std::vector<std::pair<ShaderSource, GLuint>>& Pending() {
    static std::vector<std::pair<ShaderSource, GLuint>> pending;
    return pending;
}

int& Loaded() {
    static int n = 0;
    return n;
}

std::string GlString(GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// What a binary is only good for: this driver and these sources.
std::string Key(const ShaderSource& src) {
    std::string key = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION) + '\n';
    key += src.vertex;
    // The zero byte marks where the vertex source ends, so moving text from one source to the
    // other changes the key.
    key += '\0';
    key += src.fragment;
    return key;
}

void PutU32(std::vector<char>& out, std::uint32_t v) {
    // Lowest byte first whatever the machine's own order: 258 is written as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

bool GetU32(const std::vector<char>& in, std::size_t& at, std::uint32_t& v) {
    if (in.size() < at + 4) return false;
    v = 0;
    // char may be signed; without the step through uint8_t a byte of 0xff would widen to all ones
    // and spoil the higher bytes.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(in[at + std::size_t(i)])) << (8 * i);
    at += 4;
    return true;
}

bool StoreUsable() {
    if (Directory().empty()) return false;
    GLint formats = 0;
    // A driver may support no binary formats at all; then nothing can be saved or loaded.
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

std::string FilePath(const ShaderSource& source) {
    char name[32];
    // The hash only picks a file name. Sources that collide are told apart by the full key in
    // Load. The driver is not part of the name, so after a driver change the new binary replaces
    // the old file.
    std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>{}(source.vertex + '\0' + source.fragment));
    return Directory() + "/" + source.name + "-" + name + ".bin";
}

void Save(const ShaderSource& source, GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    const std::string key = Key(source);
    std::vector<char> out(kMagic, kMagic + sizeof kMagic - 1);
    PutU32(out, std::uint32_t(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    PutU32(out, std::uint32_t(format));
    // Only the bytes the driver reports as written are kept, which may be fewer than the length
    // asked for.
    out.insert(out.end(), binary.begin(), binary.begin() + written);
    // Written aside and renamed, so a start that stops half way leaves no half file.
    std::error_code ec;
    std::filesystem::create_directories(Directory(), ec);
    const std::string path = FilePath(source), part = path + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(out.data(), std::streamsize(out.size()));
        if (!file) {
            Log::Warning("Shader program " + source.name + ": cannot keep its binary in " + Directory());
            std::filesystem::remove(part, ec);
            return;
        }
    }
    // Replaces an older file of the same name. A failure here is not logged; the finished part
    // file is removed and whatever was at the path stays.
    std::filesystem::rename(part, path, ec);
    if (ec) std::filesystem::remove(part, ec);
}

}  // namespace

void ProgramBinaries::SetDirectory(std::string directory) {
    Directory() = std::move(directory);
    // The count and the queue belong to the former directory: programs still waiting there are
    // dropped, not written to the new one.
    Loaded() = 0;
    Pending().clear();
}

const std::string& ProgramBinaries::directory() { return Directory(); }

int ProgramBinaries::loaded() { return Loaded(); }

std::string ProgramBinaries::PathFor(const ShaderSource& source) { return FilePath(source); }

GLuint ProgramBinaries::Load(const ShaderSource& source) {
    if (!StoreUsable()) return 0;
    const std::string path = PathFor(source);
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string key = Key(source);
    const std::size_t magic = sizeof kMagic - 1;
    std::size_t at = magic;
    std::uint32_t keySize = 0, format = 0;
    // Each check guards the next, so their order matters: the stored length must equal the
    // expected key's before it is used as an offset. With a 100 byte key, the 21 bytes of magic
    // are followed by the length at 21, the key at 25, the format at 125 and the binary from 129.
    const bool readable = bytes.size() > magic && std::equal(kMagic, kMagic + magic, bytes.begin()) &&
                          GetU32(bytes, at, keySize) && keySize == key.size() && bytes.size() >= at + keySize &&
                          std::equal(key.begin(), key.end(), bytes.begin() + std::ptrdiff_t(at)) &&
                          GetU32(bytes, at += keySize, format) && bytes.size() > at;
    if (!readable) return 0;   // another driver's or other sources': compiled and replaced
    GLuint p = glCreateProgram();
    glProgramBinary(p, GLenum(format), bytes.data() + at, GLsizei(bytes.size() - at));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        // Clears the errors the refused binary raised, so a later glGetError does not report them
        // against unrelated calls.
        while (glGetError() != GL_NO_ERROR) {}
        Log::Warning("Shader program " + source.name + ": the kept binary was refused; compiling it again");
        return 0;
    }
    ++Loaded();
    return p;
}

void ProgramBinaries::Remember(const ShaderSource& source, GLuint program) {
    // A program of 0 and a store that is turned off are ignored. The source is copied, so the
    // caller's need not outlive the call.
    if (program && !Directory().empty()) Pending().emplace_back(source, program);
}

void ProgramBinaries::Forget(GLuint program) {
    std::erase_if(Pending(), [&](const auto& p) { return p.second == program; });
}

void ProgramBinaries::SavePending() {
    // The queue is emptied before the check below, so a second call writes nothing twice and an
    // unusable store drops the entries.
    auto pending = std::move(Pending());
    Pending().clear();
    if (!StoreUsable()) return;
    for (const auto& [source, program] : pending) Save(source, program);
}


}  // namespace mt
