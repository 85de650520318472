#pragma once

// The mouse pointer lives with the other run-time helpers.
#include "platform/forms/run_time.h"
