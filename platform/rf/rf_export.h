#pragma once
// The card-reader layer is one shared library, so the program and every plugin it loads drive the
// same reader through the same backend; only what this marks is visible outside it.
#define TL_RF_EXPORT __attribute__((visibility("default")))
