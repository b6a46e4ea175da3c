#include "EditBenJin.h"
