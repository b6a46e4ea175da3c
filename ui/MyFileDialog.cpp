#include "MyFileDialog.h"
