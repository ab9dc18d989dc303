#include "desktop_fixture.h"
