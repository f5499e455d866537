#include "battle/weapons/Commander_weapon_t_1_5.h"
