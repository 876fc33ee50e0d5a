#pragma once
// The start screen, shown until play starts.
#include "platform/core/Component.h"

namespace dunmere {

class UIGameStart : public platform::Behaviour {};

}  // namespace dunmere
