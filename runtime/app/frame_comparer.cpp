// The GPU frame comparison of the idle frame rate.
#include "runtime/app/frame_comparer.h"

#include "runtime/log/log.h"
#include "runtime/graphics/frame_buffer.h"
#include "runtime/graphics/graphics_handler.h"

#include <QOpenGLFunctions_4_5_Core>
#include <thread>

namespace CppProject {

namespace {
int compareState = 0;  // 0 untried, 1 ready, -1 failed
GlName compareProgram = 0;
GlName compareVertexArray = 0;

const char* compareVertex = R"(#version 450 core
void main() {
    int i = gl_VertexID;
    float u = float((i << 1) & 2), v = float(i & 2);
    gl_Position = vec4(u * 2.0 - 1.0, 1.0 - v * 2.0, 0.0, 1.0);
})";
const char* compareFragment = R"(#version 450 core
layout(binding = 0) uniform sampler2D current;
layout(binding = 1) uniform sampler2D previous;
layout(location = 0) out vec4 color;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    if (texelFetch(current, p, 0) == texelFetch(previous, p, 0)) discard;
    color = vec4(0.0);
})";

QOpenGLFunctions_4_5_Core* Gl() { return graphicsHandler ? graphicsHandler->gl : nullptr; }

GlName CompileStage(QOpenGLFunctions_4_5_Core* gl, GLenum kind, const char* source) {
    GlName s = gl->glCreateShader(kind);
    gl->glShaderSource(s, 1, &source, nullptr);
    gl->glCompileShader(s);
    GLint ok = 0;
    gl->glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        gl->glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool IdleCompareShaders() {
    if (compareState != 0) return compareState == 1;
    compareState = -1;
    QOpenGLFunctions_4_5_Core* gl = Gl();
    if (gl) {
        GlName vs = CompileStage(gl, GL_VERTEX_SHADER, compareVertex);
        GlName fs = CompileStage(gl, GL_FRAGMENT_SHADER, compareFragment);
        if (vs && fs) {
            compareProgram = gl->glCreateProgram();
            gl->glAttachShader(compareProgram, vs);
            gl->glAttachShader(compareProgram, fs);
            gl->glLinkProgram(compareProgram);
            GLint linked = 0;
            gl->glGetProgramiv(compareProgram, GL_LINK_STATUS, &linked);
            if (linked) {
                gl->glCreateVertexArrays(1, &compareVertexArray);
                compareState = 1;
            } else {
                gl->glDeleteProgram(compareProgram);
                compareProgram = 0;
            }
        }
        if (vs) gl->glDeleteShader(vs);
        if (fs) gl->glDeleteShader(fs);
    }
    if (compareState != 1) LogWrite("Idle rate: the frames can't be compared, it depends on app_idle_ok alone");
    return compareState == 1;
}

bool ReadTexturePixel(GlName texture, int x, int y, uint32_t& value) {
    QOpenGLFunctions_4_5_Core* gl = Gl();
    if (!gl || !texture || x < 0 || y < 0) return false;
    GLint w = 0, h = 0;
    gl->glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &w);
    gl->glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &h);
    if (x >= w || y >= h) return false;
    uint8_t rgba[4] = {0, 0, 0, 0};
    gl->glGetTextureSubImage(texture, 0, x, y, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, 4, rgba);
    value = uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
    return gl->glGetError() == GL_NO_ERROR;
}

void FrameComparer::Consume(bool wait) {
    QOpenGLFunctions_4_5_Core* gl = Gl();
    while (pendingCount > 0 && gl) {
        const int slot = pendingSlots[0];
        GLint available = 0;
        gl->glGetQueryObjectiv(queries[slot], GL_QUERY_RESULT_AVAILABLE, &available);
        while (!available && wait) {
            gl->glFlush();
            std::this_thread::yield();
            gl->glGetQueryObjectiv(queries[slot], GL_QUERY_RESULT_AVAILABLE, &available);
        }
        if (!available) break;
        GLuint64 samples = 0;
        gl->glGetQueryObjectui64v(queries[slot], GL_QUERY_RESULT, &samples);
        if (!discard[slot]) {
            lastSamples = int64_t(samples);
            if (samples == 0) {
                ++unchangedFrames;
            } else {
                unchangedFrames = 0;
                changed = true;
            }
        }
        issued[slot] = false;
        discard[slot] = false;
        for (int i = 1; i < pendingCount; ++i) pendingSlots[i - 1] = pendingSlots[i];
        --pendingCount;
    }
}

void FrameComparer::Poll(bool wait) { Consume(wait); }

bool FrameComparer::Compare(FrameBuffer* frame) {
    Consume(false);
    QOpenGLFunctions_4_5_Core* gl = Gl();
    if (!enabled || !gl || !IdleCompareShaders()) {
        enabled = false;
        return false;
    }
    if (!frame || !frame->colorTexture || frame->size.isEmpty()) return false;
    const QSize size = frame->size;

    // The pass writes no colour; a one-channel scratch target of the frame's
    // size carries it.
    if (!scratchFramebuffer || scratchSize != size) {
        if (scratchFramebuffer) gl->glDeleteFramebuffers(1, &scratchFramebuffer);
        if (scratchTexture) gl->glDeleteTextures(1, &scratchTexture);
        scratchFramebuffer = scratchTexture = 0;
        gl->glCreateTextures(GL_TEXTURE_2D, 1, &scratchTexture);
        gl->glTextureStorage2D(scratchTexture, 1, GL_R8, size.width(), size.height());
        gl->glCreateFramebuffers(1, &scratchFramebuffer);
        gl->glNamedFramebufferTexture(scratchFramebuffer, GL_COLOR_ATTACHMENT0, scratchTexture, 0);
        if (gl->glCheckNamedFramebufferStatus(scratchFramebuffer, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Release();
            enabled = false;
            return false;
        }
        scratchSize = size;
    }
    GLint format = 0;
    gl->glGetTextureLevelParameteriv(frame->colorTexture, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    if (!copyTexture || copySize != size || copyFormat != unsigned(format)) {
        if (copyTexture) gl->glDeleteTextures(1, &copyTexture);
        gl->glCreateTextures(GL_TEXTURE_2D, 1, &copyTexture);
        gl->glTextureStorage2D(copyTexture, 1, GLenum(format), size.width(), size.height());
        if (gl->glGetError() != GL_NO_ERROR) {
            Release();
            enabled = false;
            return false;
        }
        copySize = size;
        copyFormat = unsigned(format);
        copyValid = false;
    }
    auto takeCopy = [&] {
        gl->glCopyImageSubData(frame->colorTexture, GL_TEXTURE_2D, 0, 0, 0, 0, copyTexture, GL_TEXTURE_2D, 0, 0, 0, 0,
                               size.width(), size.height(), 1);
    };
    if (!copyValid) {
        takeCopy();
        copyValid = true;
        unchangedFrames = 0;
        return true;
    }
    int slot = -1;
    for (int i = 0; i < 4 && slot < 0; ++i)
        if (!issued[i]) slot = i;
    if (slot < 0) {
        unchangedFrames = 0;  // a busy device never lets the program go idle
        return true;
    }
    if (!queries[slot]) gl->glGenQueries(1, &queries[slot]);

    // The pass changes state behind the handler's caches: keep and restore it.
    GLint viewport[4];
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    GLboolean depthTest = gl->glIsEnabled(GL_DEPTH_TEST), cull = gl->glIsEnabled(GL_CULL_FACE),
              blend = gl->glIsEnabled(GL_BLEND), scissor = gl->glIsEnabled(GL_SCISSOR_TEST);
    GLboolean depthMask = GL_TRUE, colorMask[4];
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    GLint framebuffer = 0, program = 0, vertexArray = 0, tex0 = 0, tex1 = 0, sampler0 = 0, sampler1 = 0;
    gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    gl->glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex0);
    gl->glGetIntegerv(GL_SAMPLER_BINDING, &sampler0);
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex1);
    gl->glGetIntegerv(GL_SAMPLER_BINDING, &sampler1);
    gl->glActiveTexture(GL_TEXTURE0);

    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFramebuffer);
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_CULL_FACE);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glDepthMask(GL_FALSE);
    // The target is a scratch of its own, so colour is written: with every
    // write masked a driver may skip the fragment stage and count all pixels.
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glUseProgram(compareProgram);
    gl->glBindVertexArray(compareVertexArray);
    GlName textures[2] = {frame->colorTexture, copyTexture};
    GlName samplers[2] = {0, 0};
    gl->glBindTextures(0, 2, textures);
    gl->glBindSamplers(0, 2, samplers);
    gl->glBeginQuery(GL_SAMPLES_PASSED, queries[slot]);
    gl->glDrawArrays(GL_TRIANGLES, 0, 3);
    gl->glEndQuery(GL_SAMPLES_PASSED);

    GlName oldTextures[2] = {GlName(tex0), GlName(tex1)}, oldSamplers[2] = {GlName(sampler0), GlName(sampler1)};
    gl->glBindTextures(0, 2, oldTextures);
    gl->glBindSamplers(0, 2, oldSamplers);
    gl->glBindVertexArray(GlName(vertexArray));
    gl->glUseProgram(GlName(program));
    gl->glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    gl->glDepthMask(depthMask);
    if (depthTest) gl->glEnable(GL_DEPTH_TEST);
    if (cull) gl->glEnable(GL_CULL_FACE);
    if (blend) gl->glEnable(GL_BLEND);
    if (scissor) gl->glEnable(GL_SCISSOR_TEST);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GlName(framebuffer));
    gl->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    takeCopy();  // after the pass: the next comparison sees this frame
    issued[slot] = true;
    discard[slot] = false;
    pendingSlots[pendingCount++] = slot;
    return true;
}

void FrameComparer::Discard() {
    for (int i = 0; i < pendingCount; ++i) discard[pendingSlots[i]] = true;
    unchangedFrames = 0;
    changed = false;
    copyValid = false;
    Consume(false);
}

void FrameComparer::Release() {
    QOpenGLFunctions_4_5_Core* gl = Gl();
    if (gl) {
        if (copyTexture) gl->glDeleteTextures(1, &copyTexture);
        if (scratchTexture) gl->glDeleteTextures(1, &scratchTexture);
        if (scratchFramebuffer) gl->glDeleteFramebuffers(1, &scratchFramebuffer);
        for (GlName& q : queries)
            if (q) gl->glDeleteQueries(1, &q);
    }
    copyTexture = scratchTexture = scratchFramebuffer = 0;
    for (int i = 0; i < 4; ++i) {
        queries[i] = 0;
        issued[i] = discard[i] = false;
    }
    pendingCount = 0;
    copyValid = false;
    copySize = scratchSize = QSize();
}

}  // namespace CppProject
