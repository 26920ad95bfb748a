#include "Engine/Network/NetworkConnection.h"
