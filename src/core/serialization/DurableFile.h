#pragma once
// The durable writes are part of the file layer, declared with it.
#include "core/util/FileAccess.h"
