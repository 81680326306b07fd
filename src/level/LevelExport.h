#pragma once
#include <optional>
#include <string>
#include <vector>

#include "level/GameLevelBinHolder.h"
#include "level/GameLevelHolder.h"
#include "level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace mt {

class GameObject;

// The authoring exports of the level scene: the scene's object groups written as the binary
// level file of the current level, as an in-memory GameLevelHolder, or as XML level text with or
// without random markers. The pause manager's export handlers call these; normal play never does.
//
// Files go below `dataPath` only: the binary file name is made from the level number and the
// XML file name must be a plain name, so no field can steer a write elsewhere.
class LevelExport {
public:
    // Per-kind rotation settings of an export; each export changes one of these between kinds.
    struct Rotation {
        std::string name;   // "self" or the path of the part that carries the rotation
        bool rotXRand = false;
        bool rotYRand = false;
        bool rotZRand = false;
        float rotXMin = 0, rotXMax = 0;
        float rotYMin = 0, rotYMax = 0;
        float rotZMin = 0, rotZMax = 0;
    };

    // The application's data path (Files::PackagedDataPath() unless set).
    std::string dataPath;
    // Working state of the XML file writer.
    std::string fileLocation;
    std::string fileName;
    std::string data;
    // Set when an export stopped; also logged as an error.
    std::string error;

    LevelExport();

    // The group's active direct children as records; one slot per direct child, so every
    // inactive child leaves an absent slot at the end. nullopt (with `error`) when the group or a
    // rotation part is missing.
    std::optional<std::vector<std::optional<LevelObject>>> CreateLevelObjectsArray(
        const std::string& objsPath, const std::string& name, const Rotation& rot, float scaleMin, float scaleMax,
        bool detailedScale, bool hint);
    // The same records without message ids and without absent entries.
    std::optional<std::vector<LevelObject>> CreateLevelObjectsList(const std::string& objsPath,
                                                                   const std::string& name, const Rotation& rot,
                                                                   float scaleMin, float scaleMax, bool detailedScale);

    // The holder of the scene's 39 kinds for level `levelNo`.
    std::optional<GameLevelBinHolder> CreateLevelBinHolder(int levelNo);
    // Writes dataPath + "/Resources/Levels/LevelNNN.dat" for `levelNo`; logs "Binary level written.....".
    bool SaveLevelBinary(int levelNo);
    std::optional<GameLevelHolder> SaveLevelAssets(int levelNo);

    // "SaveData.xml" and "SaveDataRand.xml" below dataPath.
    bool WriteLevelMap();
    bool WriteRnadomLevelMap();

    std::optional<std::string> CreateLevelData();
    std::optional<std::string> CreateRandomLevelData();

    // One kind element, appended to `out` (the document under construction); false on an error.
    bool ParseObjectsToXML(const std::string& objsPath, pugi::xml_node& out, const std::string& objsName,
                           const std::string& objName, const Rotation& rot, float scaleMin, float scaleMax,
                           bool detailedScale);
    static void WriteXMLFloat(pugi::xml_node& out, const char* name, float val);
    // The text of a number as the XML writer puts it.
    static std::string FloatText(float val);
    // Exported text as the reader takes it: the kind elements inside <level><environment>.
    static std::string WrapForReading(const std::string& exported);
    // Writes `data` to fileLocation + "/" + fileName, replacing any file there; logs "File written.".
    bool CreateXML();

private:
    bool Fail(std::string message);
    // The group and its active descendants, group first, depth first; nullptr group on an error.
    GameObject* CollectGroup(const std::string& objsPath, std::vector<GameObject*>& collected);
    std::optional<LevelObject> MakeRecord(GameObject& obj, const std::string& objsPath, const std::string& name,
                                          const Rotation& rot, float scaleMin, bool detailedScale, bool hint);
    std::optional<std::string> Document(bool random);
};

}  // namespace mt
