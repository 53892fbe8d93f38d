/* LAME's Windows interface code names this header with a capital W; mingw-w64's is lower case. */
#include <windef.h>
