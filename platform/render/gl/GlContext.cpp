/*
 * Makes an OpenGL ES 3 context in one of two ways and hides the difference from the renderers. A
 * window draws to framebuffer 0; a headless context has no surface at all and draws to fbo_, made
 * by CreateOffscreenTarget. A frame runs from BeginFrame to EndFrame, with RefreshSize before it
 * so that a resized window gets the right viewport. ReadPixels returns rows in the order WritePng
 * expects.
 */
#include "platform/render/gl/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstring>

#include <stb/stb_image_write.h>

#include "platform/core/Debug.h"

namespace platform::gl {

// GL objects go first, while the context is current, then the context, then the window it was made
// for. Members still at zero or null are passed over, so this also cleans up after a failed
// CreateHeadless.
GlContext::~GlContext() {
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
    }
    if (eglContext_) {
        auto d = static_cast<EGLDisplay>(eglDisplay_);
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(d, static_cast<EGLContext>(eglContext_));
        eglTerminate(d);
    }
    if (sdlContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<GlContext> GlContext::CreateHeadless(int width, int height, std::string& error) {
    // An EGL extension function has to be looked up at run time, and the lookup gives null where
    // it is not known.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = "no surfaceless EGL display (Mesa's EGL is needed)";
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    // If no config matched, the context is asked for without one; it needs none for a window
    // surface, as drawing goes to a framebuffer object.
    EGLContext context = eglCreateContext(display, count ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = "could not make an OpenGL ES 3 context current";
        // No GlContext owns these handles yet, so they are released by hand. From the next block
        // on, the destructor does it.
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
        return nullptr;
    }
    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->eglDisplay_ = display;
    ctx->eglContext_ = context;
    ctx->width_ = width;
    ctx->height_ = height;
    if (!ctx->CreateOffscreenTarget()) {
        error = "could not create the off-screen framebuffer";
        return nullptr;
    }
    return ctx;
}

// Gives the framebuffer a colour and a depth buffer of the requested size and leaves it bound.
// False if the driver rejects the combination.
bool GlContext::CreateOffscreenTarget() {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

std::unique_ptr<GlContext> GlContext::CreateWindow(const char* title, int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window) {
        // The error text is copied before the cleanup calls, which could replace it.
        error = std::string("could not open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("could not create an OpenGL ES 3 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);  // the loop paces to the target frame rate itself
    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->window_ = window;
    ctx->sdlContext_ = context;
    // On a high-DPI screen the drawable can be larger than the size asked for, so it is queried
    // instead of taken from the arguments.
    ctx->RefreshSize();
    return ctx;
}

void GlContext::RefreshSize() {
    if (window_) SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

void GlContext::BeginFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);  // 0 = the window's
    glViewport(0, 0, width_, height_);
}

void GlContext::EndFrame() {
    if (window_)
        SDL_GL_SwapWindow(window_);
    else
        glFinish();
}

std::vector<unsigned char> GlContext::ReadPixels() const {
    // Widened before multiplying, so the byte count is not worked out in int.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom.
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<unsigned char> tmp(row);
    // Swaps rows from the outside in. With 5 rows it exchanges 0 with 4 and 1 with 3, and the
    // middle one stays.
    for (int y = 0; y < height_ / 2; ++y) {
        unsigned char* a = pixels.data() + y * row;
        unsigned char* b = pixels.data() + (height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return pixels;
}

std::string GlContext::Description() const {
    // glGetString gives null when it fails, and building a std::string from null is undefined.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
}

bool WritePng(const std::string& file, int width, int height, const std::vector<unsigned char>& rgba) {
    // The last argument is the bytes from one row to the next: four per pixel with no padding, as
    // ReadPixels packs them.
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Debug::LogError("could not write the screenshot " + file);
        return false;
    }
    return true;
}

}  // namespace platform::gl
