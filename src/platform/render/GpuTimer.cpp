#include "GpuTimer.h"

#include <GLES2/gl2ext.h>
#include <SDL.h>

#include "../engine/FrameProfile.h"

namespace mt {

GpuTimer::GpuTimer() {
    // Query objects, begin and end are core in ES 3.0; the 64-bit result comes with the extension.
    if (SDL_GL_GetCurrentContext() && SDL_GL_ExtensionSupported("GL_EXT_disjoint_timer_query"))
        getResult_ = reinterpret_cast<GetResult>(SDL_GL_GetProcAddress("glGetQueryObjectui64vEXT"));
}

GpuTimer::~GpuTimer() {
    if (open_) glEndQuery(GL_TIME_ELAPSED_EXT);
    for (FrameSet& f : frames_)
        for (Query& q : f.queries)
            if (q.id) glDeleteQueries(1, &q.id);
}

void GpuTimer::BeginFrame(FrameProfile& profile) {
    if (!available()) return;
    if (open_) End();
    // The oldest set goes first: booked if all of it is done, dropped if the clock jumped or it is
    // still not done after kFrames frames (its queries are needed again now).
    current_ = (current_ + 1) % kFrames;
    FrameSet& set = frames_[current_];
    if (set.used) {
        GLint disjoint = 0;
        glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
        GLuint done = 0;
        glGetQueryObjectuiv(set.queries[set.used - 1].id, GL_QUERY_RESULT_AVAILABLE, &done);
        if (!disjoint && done) {
            for (std::size_t i = 0; i < set.used; ++i) {
                GLuint64 ns = 0;
                getResult_(set.queries[i].id, GL_QUERY_RESULT, &ns);
                profile.AddPass(set.queries[i].pass, double(ns) / 1e6);
            }
        }
    }
    set.used = 0;
}

void GpuTimer::Begin(const char* pass) {
    if (!available() || open_) return;
    FrameSet& set = frames_[current_];
    if (set.used == set.queries.size()) {
        set.queries.emplace_back();
        glGenQueries(1, &set.queries.back().id);
    }
    Query& q = set.queries[set.used++];
    q.pass = pass;
    glBeginQuery(GL_TIME_ELAPSED_EXT, q.id);
    open_ = true;
}

void GpuTimer::End() {
    if (!open_) return;
    glEndQuery(GL_TIME_ELAPSED_EXT);
    open_ = false;
}

}  // namespace mt
