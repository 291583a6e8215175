// Placeholder until the virtual pen is built.
#include "tests/vpen/vpen.h"
