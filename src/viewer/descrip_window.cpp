#include "viewer/descrip_window.h"
