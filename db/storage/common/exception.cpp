/*
 * Builds the text of engine errors with a small printf-like formatter whose arguments carry their
 * own types. KLDFormat walks the format once, has parseSpec read each conversion, takes the next
 * argument in order and formats it as integer, number or text, with pad applying the width last. A
 * conversion that does not suit its argument throws std::invalid_argument. The EKLDException
 * constructors use the formatter for the message and its code suffix; the one with arguments first
 * turns engine text into UTF-8 and catches the formatting errors.
 */
#include "db/storage/common/exception.h"

#include "platform/locale/cp1252.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Reads one conversion "%[-][0][width][.prec]type" starting after the '%'.
struct Spec {
    bool left = false;
    bool zero = false;
    int width = -1;
    int precision = -1;
    char type = 0;
};

// Returns the index just past the type letter, where the caller resumes with plain text. The
// letter is stored unchecked, and KLDFormat rejects the unknown ones. "%-8.3s" gives left, width
// 8, precision 3 and type 's'.
std::size_t parseSpec(std::string_view fmt, std::size_t i, Spec &s)
{
    while (i < fmt.size() && (fmt[i] == '-' || fmt[i] == '0')) {
        (fmt[i] == '-' ? s.left : s.zero) = true;
        ++i;
    }
    auto number = [&](int &out) {
        if (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
            out = 0;
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
                out = out * 10 + (fmt[i++] - '0');
        }
    };
    number(s.width);
    if (i < fmt.size() && fmt[i] == '.') {
        ++i;
        // A bare "." means precision 0, because number() leaves its target alone when no digit
        // follows. Without a "." the precision stays -1, which the formatters read as not given.
        s.precision = 0;
        number(s.precision);
    }
    if (i >= fmt.size())
        throw std::invalid_argument("format ends inside a conversion");
    s.type = fmt[i];
    return i + 1;
}

// The width is a minimum counted in bytes: a longer body passes through uncut, and a width of -1
// or 0 adds nothing.
std::string pad(std::string body, const Spec &s)
{
    if (s.width > 0 && static_cast<int>(body.size()) < s.width) {
        std::size_t fill = s.width - body.size();
        if (s.left)
            body.append(fill, ' ');
        else
            body.insert(0, fill, ' ');
    }
    return body;
}

std::string formatInteger(std::int64_t v, const Spec &s)
{
    std::string digits;
    bool negative = v < 0;
    // Negating in unsigned arithmetic also covers the lowest 64-bit value, whose positive
    // counterpart does not fit std::int64_t.
    std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    if (s.type == 'x' || s.type == 'X') {
        // Hex shows the 64-bit two's complement pattern without a sign, so -1 becomes sixteen f
        // digits.
        negative = false;
        u = static_cast<std::uint64_t>(v);
        const char *hex = s.type == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        do {
            digits.insert(digits.begin(), hex[u & 15]);
            u >>= 4;
        } while (u);
    } else {
        do {
            digits.insert(digits.begin(), char('0' + u % 10));
            u /= 10;
        } while (u);
    }
    // A precision gives the least number of digits, padded with zeros.
    if (s.precision > 0 && static_cast<int>(digits.size()) < s.precision)
        digits.insert(0, s.precision - digits.size(), '0');
    // The sign goes on after the zeros and does not count towards the precision: -7 with "%.5d"
    // gives "-00007".
    if (negative)
        digits.insert(digits.begin(), '-');
    return pad(std::move(digits), s);
}

std::string formatFloat(double v, const Spec &s)
{
    // snprintf must not see 'n' or 'm', which are no number conversions there, so both print as
    // 'f'. The width is left out because pad applies it.
    char conv[8] = {'%', '.', '*', s.type == 'n' || s.type == 'm' ? 'f' : s.type, 0};
    // Without a precision, 'g' gets 15 significant digits and the others two decimals, so "%f"
    // prints 2.5 as "2.50".
    int precision = s.precision >= 0 ? s.precision : (s.type == 'g' ? 15 : 2);
    char buf[512];
    std::snprintf(buf, sizeof buf, conv, precision, v);
    return pad(buf, s);
}

} // namespace

// Each conversion uses up one argument and "%%" uses none; arguments left over at the end are
// ignored.
std::string KLDFormat(std::string_view fmt, std::span<const EKLDFormatArg> args)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < fmt.size();) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        Spec s;
        i = parseSpec(fmt, i + 1, s);
        if (next >= args.size())
            throw std::invalid_argument("missing format argument");
        const auto &v = args[next++].Value();
        switch (s.type) {
        case 'd':
        case 'u':
        case 'x':
        case 'X':
            if (!std::holds_alternative<std::int64_t>(v))
                throw std::invalid_argument("integer expected");
            out += formatInteger(std::get<std::int64_t>(v), s);
            break;
        case 's':
            if (!std::holds_alternative<std::string>(v))
                throw std::invalid_argument("text expected");
            {
                std::string text = std::get<std::string>(v);
                if (s.precision >= 0 && static_cast<int>(text.size()) > s.precision)
                    text.resize(s.precision);
                out += pad(std::move(text), s);
            }
            break;
        case 'f':
        case 'g':
        case 'e':
        case 'n':
        case 'm':
            if (!std::holds_alternative<double>(v))
                throw std::invalid_argument("number expected");
            out += formatFloat(std::get<double>(v), s);
            break;
        default:
            throw std::invalid_argument("unknown conversion");
        }
    }
    return out;
}

std::string KLDFormat(std::string_view fmt, std::initializer_list<EKLDFormatArg> args)
{
    return KLDFormat(fmt, std::span<const EKLDFormatArg>(args.begin(), args.size()));
}

// The msg is taken literally here, so a "%" in it stays as it is. The precision pads the code with
// zeros: 7 becomes "00007".
EKLDException::EKLDException(int code, std::string_view msg)
    : NativeError(code),
      FMessage(std::string(msg) + " - Native error: " + KLDFormat("%.5d", {code}))
{
}

EKLDException::EKLDException(int code, std::string_view msg,
                             std::initializer_list<EKLDFormatArg> args)
    : NativeError(code)
{
    // Each engine text is rewrapped as KLDUtf8 and so counts as converted from here on; numbers
    // and KLDUtf8 texts are copied unchanged.
    std::vector<EKLDFormatArg> utf8Args;
    utf8Args.reserve(args.size());
    for (const EKLDFormatArg &arg : args)
        utf8Args.push_back(arg.IsEngineText()
                               ? EKLDFormatArg(KLDUtf8{platform::Cp1252ToUtf8(std::get<std::string>(arg.Value()))})
                               : arg);
    std::string text;
    try {
        text = KLDFormat(msg, utf8Args);
    } catch (const std::exception &) {
        // A mismatch between msg and its arguments must not replace the engine error being raised,
        // so the unformatted msg is kept and the native code still reaches the caller.
        text = std::string(msg) + " Arguments are invalid!";
    }
    // A width instead of a precision: 7 is padded with blanks to "    7".
    FMessage = text + " - Native error: " + KLDFormat("%5d", {code});
}
