#pragma once
#include <GLES3/gl3.h>

#include <string>

#include "Shaders.h"

namespace mt {

// Linked programs kept as the driver's own binaries in a directory, so a later start loads them
// instead of compiling GLSL: on a software driver the compiler's first use alone holds several MB
// for the rest of the run. Each file names the driver and holds both sources, so a program from
// another driver or other sources is never taken; a damaged or refused one is compiled again and
// replaced. Off until a directory is set.
class ProgramBinaries {
public:
    static void SetDirectory(std::string directory);   // "" turns the store off
    static const std::string& directory();

    // A linked program made from `source`'s binary, or 0 when there is none usable (then the
    // caller compiles and calls Save).
    static GLuint Load(const ShaderSource& source);
    // Notes a program just linked from `source`, to be kept by SavePending: reading a binary
    // back costs the driver memory, so it waits until the run is over instead of adding to the
    // busiest frames of a start. A remembered program must be forgotten before it is deleted.
    static void Remember(const ShaderSource& source, GLuint program);
    static void Forget(GLuint program);
    static void SavePending();
    // The file `source`'s binary is kept in.
    static std::string PathFor(const ShaderSource& source);

    static int loaded();   // programs taken from the store since the directory was set
};

}  // namespace mt
