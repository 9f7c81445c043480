#pragma once

// `value` rounded to `decimals` places (0 or more) from its stored binary value, an exact half
// going to the even neighbour (0.125 -> 0.12, 0.375 -> 0.38). A value that is not finite comes
// back as it is.
double roundHalfEven(double value, int decimals);
