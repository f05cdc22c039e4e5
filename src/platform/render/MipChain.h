#pragma once
// The next smaller level of a picture's mipmap chain, made on the CPU. A software GL driver
// makes glGenerateMipmap's levels by drawing with a shader it must first compile, which costs
// more than the whole picture's upload; a box filter here is a fraction of a millisecond.
#include "platform/render/Image.h"

namespace tb {

// Half the size, each side rounded down and at least 1 (as GL sizes its levels); each pixel the
// mean of the 2 x 2 (along a side of 1, 2 x 1) pixels it covers, the two across first, each
// mean rounded half up. An empty picture gives an empty one.
Image HalfSize(const Image& image);

}  // namespace tb
