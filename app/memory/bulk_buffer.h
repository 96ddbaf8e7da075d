// Room for large results.
//
// reserve_bulk() is std::string::reserve() for buffers that are about to be
// filled with megabytes: where the system offers transparent huge pages it
// also asks for the new, still untouched room to be backed by them, so that
// writing the result costs a few page faults instead of one per 4 KiB page.
// Small requests, requests that the string already has room for, and systems
// without huge pages get a plain reserve(). The contents of the string are
// kept, as by reserve().
//
// The advice is a hint to the system: when it refuses it, nothing changes but
// the speed. No state is kept here; calls may run on several threads at once
// on different strings.
#pragma once

#include <cstddef>
#include <string>

namespace vestrane::memory {

// Requests of at least this many bytes are worth the advice; below it the
// room spans too few huge pages to matter.
inline constexpr std::size_t BULK_MIN_BYTES = std::size_t{4} << 20;

// Makes s.capacity() at least `bytes` (throws std::length_error or
// std::bad_alloc as reserve() does). When that needs a new buffer of at least
// BULK_MIN_BYTES, the part of it that whole huge pages cover is advised to be
// backed by them; at most one huge page per buffer may then be resident
// beyond the bytes actually written.
void reserve_bulk(std::string& s, std::size_t bytes);

}  // namespace vestrane::memory
