#include "EditJieGuo.h"
