#include "ImageTabItem.h"
