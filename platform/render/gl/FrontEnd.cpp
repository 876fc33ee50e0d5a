/*
 * Connects the engine to a window or an off-screen target. Create makes the GL context and then
 * the renderers that need it, and Attach hooks Draw into each frame's Render phase. In a windowed
 * loop, PollEvents runs before the frame and Pace spaces the frames out; both do nothing when
 * headless. Window events end up in Input, in pause notifications, or in running_, which tells the
 * loop to stop.
 */
#include "platform/render/gl/FrontEnd.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/input/Input.h"

namespace platform::gl {

// The hook's lambda holds `this`, so it must not outlive the front end.
FrontEnd::~FrontEnd() {
    if (hook_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent()) ctx->RemoveHook(hook_);
}

std::unique_ptr<FrontEnd> FrontEnd::Create(const Options& options, std::string& error) {
    std::unique_ptr<FrontEnd> fe(new FrontEnd());
    fe->gl_ = options.windowed ? GlContext::CreateWindow(options.title.c_str(), options.width, options.height, error)
                               : GlContext::CreateHeadless(options.width, options.height, error);
    if (!fe->gl_) return nullptr;
    // Evaluation stops at the first failure, so `error` is not overwritten by a later step.
    // Returning null destroys the partly built front end.
    if (!fe->scene_.Initialize(error) || !fe->ui_.Initialize(error) || !fe->textureQuads_.Initialize(error))
        return nullptr;
    fe->ui_.SetTextureCache(&fe->textures_);
    fe->description_ = fe->gl_->Description() + (options.windowed ? ", windowed" : ", off screen");
    return fe;
}

void FrontEnd::Attach(EngineContext& engine) {
    Debug::Log("Front end: " + description_);
    // Drawing is part of the frame: after LateUpdate, before end-of-frame routines.
    hook_ = engine.AddHook(FramePhase::Render, [this] {
        drewLast_ = drawing_;
        if (drawing_) Draw();
    });
}

void FrontEnd::Draw() {
    if (minimised_) return;
    auto start = std::chrono::steady_clock::now();
    // The size is read anew first because BeginFrame sets the viewport from it and the renderers
    // receive it.
    gl_->RefreshSize();
    gl_->BeginFrame();
    // Order matters: the scene clears the target, the quads go into that picture, and the UI is
    // laid on top.
    scene_.Draw(gl_->width(), gl_->height());
    textureQuads_.Draw(textures_);
    ui_.Draw(gl_->width(), gl_->height());
    textures_.EndFrame();
    gl_->EndFrame();
    drewAny_ = true;
    lastFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

namespace {
// Returns false for a key the engine does not map and leaves `out` unset, so callers must check
// the result before using it.
bool KeyFor(SDL_Keycode sym, KeyCode& out) {
    switch (sym) {
        case SDLK_w:
            out = KeyCode::W;
            return true;
        case SDLK_a:
            out = KeyCode::A;
            return true;
        case SDLK_s:
            out = KeyCode::S;
            return true;
        case SDLK_d:
            out = KeyCode::D;
            return true;
        case SDLK_UP:
            out = KeyCode::UpArrow;
            return true;
        case SDLK_LEFT:
            out = KeyCode::LeftArrow;
            return true;
        case SDLK_DOWN:
            out = KeyCode::DownArrow;
            return true;
        case SDLK_RIGHT:
            out = KeyCode::RightArrow;
            return true;
        case SDLK_SPACE:
            out = KeyCode::Space;
            return true;
        case SDLK_RETURN:
            out = KeyCode::Return;
            return true;
        case SDLK_F1:
            out = KeyCode::F1;
            return true;
        default:
            return false;
    }
}
}  // namespace

// With a 540 x 960 window and a 1080 x 1920 drawable, a click at (100, 200) scales to (200, 400)
// and becomes (200, 1520) once y is flipped.
void FrontEnd::PointerFromWindow(int x, int y, bool held) {
    // Window points to drawable pixels (high-DPI), and y from the bottom as the engine's screen has it.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(gl_->window(), &ww, &wh);
    float sx = static_cast<float>(gl_->width()) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(gl_->height()) / static_cast<float>(std::max(wh, 1));
    Input::SetPointer({static_cast<float>(x) * sx, static_cast<float>(gl_->height()) - static_cast<float>(y) * sy},
                      held);
}

void FrontEnd::PollEvents() {
    if (gl_->headless()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        KeyCode key;
        switch (e.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) running_ = false;
                if (KeyFor(e.key.keysym.sym, key)) Input::SetKey(key, true);
                break;
            case SDL_KEYUP:
                if (KeyFor(e.key.keysym.sym, key)) Input::SetKey(key, false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) PointerFromWindow(e.button.x, e.button.y, true);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) PointerFromWindow(e.button.x, e.button.y, false);
                break;
            case SDL_MOUSEMOTION:
                PointerFromWindow(e.motion.x, e.motion.y, (e.motion.state & SDL_BUTTON_LMASK) != 0);
                break;
            case SDL_WINDOWEVENT:
                // A key let go while another window has the focus sends no key-up here, so it
                // would otherwise stay pressed.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::ReleaseAll();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    minimised_ = true;
                    Application::NotifyPause(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    minimised_ = false;
                    Application::NotifyPause(false);
                }
                break;
            default:
                break;
        }
    }
    if (Application::quitRequested()) running_ = false;
}

// False until a frame has been drawn. True means the pixels were handed to the writer, not that
// the file has been written.
bool FrontEnd::Screenshot(const std::string& file) {
    if (!drewAny_) return false;
    writer_.Write(file, gl_->width(), gl_->height(), gl_->ReadPixels());
    return true;
}

void FrontEnd::Pace() {
    if (gl_->headless()) return;
    int fps = Application::targetFrameRate();
    if (fps <= 0) fps = 60;
    uint64_t freq = SDL_GetPerformanceFrequency();
    // At 60 frames a second and a counter of 1,000,000,000 ticks a second this is 16,666,666
    // ticks; if 5 ms have passed, the wait is about 11.67 ms.
    uint64_t frameTicks = freq / static_cast<uint64_t>(fps);
    uint64_t now = SDL_GetPerformanceCounter();
    if (lastPaceTicks_ != 0 && now - lastPaceTicks_ < frameTicks) {
        double waitMs = static_cast<double>(frameTicks - (now - lastPaceTicks_)) * 1000.0 / static_cast<double>(freq);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(waitMs * 1000.0)));
    }
    // Read again after the sleep, so the next interval starts now and a late frame is not made up
    // by shorter ones. Zero in lastPaceTicks_ marks the first call, which does not wait.
    lastPaceTicks_ = SDL_GetPerformanceCounter();
}

}  // namespace platform::gl
