#pragma once
// The engine's one exception: a message followed by the native error code of
// the place that raised it ("... - Native error: 30016").

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// One argument of a formatted engine message: "%d"/"%x" take integers, "%s"
// texts, "%f"/"%g"/"%e" floating-point numbers, as the engine's messages use them.
class EKLDFormatArg {
public:
    template <typename T>
        requires std::is_integral_v<T>
    EKLDFormatArg(T v) : FValue(static_cast<std::int64_t>(v)) {}
    EKLDFormatArg(double v) : FValue(v) {}
    EKLDFormatArg(const char *v) : FValue(std::string(v ? v : "")) {}
    EKLDFormatArg(std::string_view v) : FValue(std::string(v)) {}
    EKLDFormatArg(const std::string &v) : FValue(v) {}

    const std::variant<std::int64_t, double, std::string> &Value() const { return FValue; }

private:
    std::variant<std::int64_t, double, std::string> FValue;
};

// Formats Fmt with Args ("%s", "%d", "%.5d", "%5d", "%x", "%f", "%%" ...).
// Throws std::invalid_argument when an argument is missing or of the wrong kind.
std::string KLDFormat(std::string_view Fmt, std::span<const EKLDFormatArg> Args);
std::string KLDFormat(std::string_view Fmt, std::initializer_list<EKLDFormatArg> Args);

class EKLDException : public std::exception {
public:
    // Message + " - Native error: " + code padded with zeros to five digits.
    EKLDException(int NativeErrorCode, std::string_view ErrorMsg);
    // Message formatted with Args (or followed by " Arguments are invalid!"
    // when they do not fit) + " - Native error: " + code right-aligned in five.
    EKLDException(int NativeErrorCode, std::string_view ErrorMsg,
                  std::initializer_list<EKLDFormatArg> Args);

    const char *what() const noexcept override { return FMessage.c_str(); }
    const std::string &Message() const { return FMessage; }

    std::int32_t NativeError;

private:
    std::string FMessage;
};

// The handler that stops without a message.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "silent abort"; }
};
