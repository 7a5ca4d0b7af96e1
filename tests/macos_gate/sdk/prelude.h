// Included before everything else when a .mm file is checked here. Debian's arm64 C library
// headers stand in for Apple's: the Darwin target predefines nullability spellings that those
// headers use as attribute names.
#undef __nonnull
#undef __nullable
#undef __null_unspecified
#ifndef _GNU_SOURCE
#define _GNU_SOURCE 1
#endif
