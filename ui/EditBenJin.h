#pragma once
#include "Controls.h"

class CEditBenJin : public CEdit {};
