#pragma once
// Elements whose content can be read and written as text, a whole number or a number (generic binding code sets
// a label's content without knowing it is a label).
#include <cstdint>
#include <string>
#include <string_view>

namespace Tessaril::Localization {

class ITextContainer {
public:
    virtual ~ITextContainer() = default;
    virtual std::string GetTextContent() const = 0;
    virtual void SetTextContent(std::string_view value) = 0;
};

class IIntContainer {
public:
    virtual ~IIntContainer() = default;
    virtual int32_t GetIntContent() const = 0;
    virtual void SetIntContent(int32_t value) = 0;
};

class IFloatContainer {
public:
    virtual ~IFloatContainer() = default;
    virtual float GetFloatContent() const = 0;
    virtual void SetFloatContent(float value) = 0;
};

}  // namespace Tessaril::Localization
