#include "common/qt_text.h"

// The conversions are inline; this file keeps the platform library's first unit compiled on
// its own, so a header that stops compiling without its includes shows up at once.
