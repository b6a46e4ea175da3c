#pragma once
#include "FileDialog.h"
