#include "platform/sdl/input_translation.h"

namespace platform::sdl {

std::optional<engine::Key> KeyFromSdl(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            return engine::Key::Left;
        case SDLK_RIGHT:
            return engine::Key::Right;
        case SDLK_a:
            return engine::Key::A;
        case SDLK_d:
            return engine::Key::D;
        case SDLK_SPACE:
            return engine::Key::Space;
        case SDLK_ESCAPE:
            return engine::Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return engine::Key::Enter;
        case SDLK_F11:
            return engine::Key::F11;
        default:
            return std::nullopt;
    }
}

void InputTranslator::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
    drawableWidth_ = drawableWidth > 0 ? drawableWidth : windowWidth_;
    drawableHeight_ = drawableHeight > 0 ? drawableHeight : windowHeight_;
}

engine::Vec2 InputTranslator::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return {x * sx, (static_cast<float>(windowHeight_) - 1.0f - y) * sy};
}

engine::Vec2 InputTranslator::FromTouch(float u, float v) const {
    return {u * static_cast<float>(drawableWidth_ - 1), (1.0f - v) * static_cast<float>(drawableHeight_ - 1)};
}

bool InputTranslator::Feed(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            engine::Input::PointerMoved(
                FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            const engine::Vec2 p = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                engine::Input::PointerPressed(p);
            else
                engine::Input::PointerReleased(p);
            return true;
        }
        case SDL_FINGERDOWN:
            if (hasFinger_) return false;  // a second finger does not steal the pointer
            hasFinger_ = true;
            fingerTouch_ = e.tfinger.touchId;
            finger_ = e.tfinger.fingerId;
            engine::Input::PointerPressed(FromTouch(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!hasFinger_ || e.tfinger.touchId != fingerTouch_ || e.tfinger.fingerId != finger_)
                return false;
            if (e.type == SDL_FINGERMOTION) {
                engine::Input::PointerMoved(FromTouch(e.tfinger.x, e.tfinger.y));
            } else {
                engine::Input::PointerReleased(FromTouch(e.tfinger.x, e.tfinger.y));
                hasFinger_ = false;
            }
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto key = KeyFromSdl(e.key.keysym.sym);
            if (!key) return false;
            if (e.type == SDL_KEYUP)
                engine::Input::KeyReleased(*key);
            else if (!e.key.repeat)
                engine::Input::KeyPressed(*key);  // held keys repeat; the press came once
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases never come for what was held when focus went: forget it all.
                engine::Input::Reset();
                hasFinger_ = false;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace platform::sdl
