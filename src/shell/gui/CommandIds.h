#pragma once

#include "pages/CommandIds.h"
