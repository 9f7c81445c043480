#include "platform/base/rounding.h"

#include <charconv>
#include <cmath>
#include <string>

double roundHalfEven(double value, int decimals)
{
    // Beyond 1074 places every double is already exact.
    if (!std::isfinite(value) || decimals > 1074)
        return value;
    // to_chars converts the exact stored value and takes an exact half to the even digit.
    std::string buf(size_t(decimals) + 340, '\0');
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                 std::chars_format::fixed, decimals);
    double rounded = 0;
    std::from_chars(buf.data(), r.ptr, rounded);
    return rounded == 0 ? 0.0 : rounded;
}

double rounding::atScale(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    // The 15 significant digits a double holds for sure; the ones past them are noise. Written
    // and read without regard to the workstation's locale.
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value * scale, std::chars_format::general, 15);
    double digits = 0;
    std::from_chars(text, end.ptr, digits);
    const double rounded = std::round(digits) / scale;
    return rounded == 0 ? 0.0 : rounded;
}
