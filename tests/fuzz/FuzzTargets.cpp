/*
 * Pairs each target's name with its function, in a static table so the returned span stays valid
 * after the call.
 */
#include "FuzzTargets.h"

namespace mt {

std::span<const FuzzTarget> FuzzTargets() {
    static constexpr FuzzTarget kTargets[] = {
        {"object_stream", FuzzObjectStream},   {"level_xml", FuzzLevelXml},
        {"language", FuzzLanguage},            {"build_settings", FuzzBuildSettings},
        {"input_recording", FuzzInputRecording}, {"cloud_save", FuzzCloudSave},
    };
    return kTargets;
}

}  // namespace mt
