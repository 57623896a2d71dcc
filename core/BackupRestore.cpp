#include "core/CLedgerApp.h"
