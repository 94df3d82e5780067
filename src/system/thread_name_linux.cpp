/*
 * Cuts a name to 15 bytes, as pthread_setname_np refuses longer ones instead of cutting them.
 */
#include <pthread.h>

#include <cstring>

#include "system/thread.h"

namespace sorvel::system {

void NameCurrentThread(const char* name) {
  char cut[16] = {};
  std::strncpy(cut, name, sizeof cut - 1);
  ::pthread_setname_np(::pthread_self(), cut);
}

}  // namespace sorvel::system
