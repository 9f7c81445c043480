#pragma once

// `value` rounded to `decimals` places (0 or more) from its stored binary value, an exact half
// going to the even neighbour (0.125 -> 0.12, 0.375 -> 0.38). A value that is not finite comes
// back as it is.
double roundHalfEven(double value, int decimals);

namespace rounding
{

// `value` as a column of `decimals` places (NUMERIC(19, decimals)) stores it: rounded half away
// from zero from its 15 significant digits, so that a product's binary noise (726.0000000000001)
// is not stored and both engines keep one figure. A value that is not finite comes back as it is.
double atScale(double value, int decimals);

} // namespace rounding
