#pragma once

#include "qe/Log.h"

/// The kit's assertion: a failed condition logs the source file, the operation and the line, and
/// the caller carries on with its failure path (nothing is shown to the player).
#define ITE_ASSERT(cond, sourceFile)                                                         \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            qe::log("%s function:%s line:%d", sourceFile, __func__, __LINE__);               \
        }                                                                                    \
    } while (0)
