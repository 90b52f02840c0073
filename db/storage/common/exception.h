#pragma once
// The engine's one exception: a message followed by the native error code of
// the place that raised it ("... - Native error: 30016"); the codes and their
// texts are named in native_errors.h.
//
// The message is UTF-8, whatever the engine's own text is: a text argument is
// the engine's Windows-1252 (a table, field or index name, an 8-bit value)
// and is converted as the message is made, unless it comes as KLDUtf8 (SQL
// or filter text as the caller wrote it).

#include "db/storage/common/native_errors.h"

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// A text argument that is UTF-8 already.
struct KLDUtf8 {
    std::string_view Text;
};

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
    EKLDFormatArg(KLDUtf8 v) : FValue(std::string(v.Text)), FUtf8(true) {}

    const std::variant<std::int64_t, double, std::string> &Value() const { return FValue; }
    // A text argument that is Windows-1252 and is made UTF-8 for a message.
    bool IsEngineText() const { return !FUtf8 && std::holds_alternative<std::string>(FValue); }

private:
    std::variant<std::int64_t, double, std::string> FValue;
    bool FUtf8 = false;
};

// Formats Fmt with Args ("%s", "%d", "%.5d", "%5d", "%x", "%f", "%%" ...).
// Throws std::invalid_argument when an argument is missing or of the wrong kind.
std::string KLDFormat(std::string_view Fmt, std::span<const EKLDFormatArg> Args);
std::string KLDFormat(std::string_view Fmt, std::initializer_list<EKLDFormatArg> Args);

class EKLDException : public std::exception {
public:
    // Message + " - Native error: " + code padded with zeros to five digits.
    explicit EKLDException(const TKLDNativeError &Error) : EKLDException(Error.Code, Error.Text) {}
    // Message formatted with Args (or followed by " Arguments are invalid!"
    // when they do not fit) + " - Native error: " + code right-aligned in five.
    EKLDException(const TKLDNativeError &Error, std::initializer_list<EKLDFormatArg> Args)
        : EKLDException(Error.Code, Error.Text, Args)
    {
    }

    const char *what() const noexcept override { return FMessage.c_str(); }
    const std::string &Message() const { return FMessage; }

    std::int32_t NativeError;

private:
    EKLDException(int NativeErrorCode, std::string_view ErrorMsg);
    EKLDException(int NativeErrorCode, std::string_view ErrorMsg, std::initializer_list<EKLDFormatArg> Args);

    std::string FMessage;
};
