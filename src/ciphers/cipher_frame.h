#pragma once

#include "ciphers/block_chain.h"
#include "ciphers/progress_test.h"

#include <QByteArray>

namespace wd::ciphers {

// The stored framing of the block classes: two random numbers from 0 to
// 2147483647 and the plain length L (signed), each 32-bit little-endian, the
// plain bytes and a zero fill to whole blocks; the whole of it chained from a
// zero block. Progress is tested after every block.

// Size of the framed form of plainLength bytes.
qsizetype framedLength(qsizetype plainLength, int blockSize);

// The framed, chained form of the plain bytes, in place.
void encryptFramed(BlockChain &chain, QByteArray &data, const ProgressReport &progress = {});

enum class Unframed {
    Found,
    // Not whole blocks: those are deciphered, the tail is left as it is.
    NotWholeBlocks,
    // Fewer than 12 bytes, or a length field that does not fit (a wrong key
    // or a damaged text): the whole deciphered array stays.
    SizeCheckFailed,
    // No key was ever set where the cipher needs one: the array is left as
    // it is.
    NotKeyed
};

// The inverse, in place. It never throws; only Found cuts the array to the
// plain bytes and raises the closing 100.
Unframed decryptFramed(BlockChain &chain, QByteArray &data, const ProgressReport &progress = {});

} // namespace wd::ciphers
