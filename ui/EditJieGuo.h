#pragma once
#include "Controls.h"

class CEditJieGuo : public CEdit {};
