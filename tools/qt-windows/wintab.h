/* Wine's wintab.h relies on two of Wine's own macros, which the Windows SDK
 * spells differently; this supplies them and the API calling convention the
 * tablet code uses. */
#ifndef TARNWICK_WINTAB_WRAPPER_H
#define TARNWICK_WINTAB_WRAPPER_H

#include <windows.h>

#ifndef WINELIB_NAME_AW
#  ifdef UNICODE
#    define WINELIB_NAME_AW(name) name##W
#  else
#    define WINELIB_NAME_AW(name) name##A
#  endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#  define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
#  define API WINAPI
#endif

#include "wine-wintab.h"

#endif
