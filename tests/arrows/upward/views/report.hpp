// A renderer that reaches up into the dashboard: the include check must refuse it.
#pragma once

#include "core/error.hpp"
#include "dashboard/model.hpp"
