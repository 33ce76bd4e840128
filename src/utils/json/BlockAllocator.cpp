/*
 * Hands out memory by bumping an offset inside the newest heap block of a singly linked chain,
 * starting a new block at the head of the chain whenever the current one lacks room. releaseAll,
 * also run by the destructor, frees the chain from newest to oldest.
 */
#include "utils/json/BlockAllocator.h"

#include <cstdlib>
#include <cstring>

namespace {
// Nodes hold pointers and 64-bit integers; keep every allocation aligned for them.
constexpr size_t kAlign = alignof(std::max_align_t);
// Rounds up to a multiple of kAlign, which is a power of two: with kAlign 16, 17 becomes 32 and 32
// stays 32.
constexpr size_t alignUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
}  // namespace

BlockAllocator::BlockAllocator(size_t blockSize) : m_blockSize(blockSize) {}

BlockAllocator::~BlockAllocator() { releaseAll(); }

void* BlockAllocator::allocate(size_t n) {
    const size_t header = alignUp(sizeof(Block));
    n = alignUp(n == 0 ? 1 : n);
    // When a new block starts, whatever room was left in the previous block is never used.
    if (!m_current || m_current->used + n > m_current->size) {
        // A request larger than a block gets a block of exactly its own size, header included.
        size_t size = n + header > m_blockSize ? n + header : m_blockSize;
        void* memory = std::malloc(size);
        if (!memory) std::abort();  // out of memory: nothing sensible is left to do
        Block* block = static_cast<Block*>(memory);
        block->size = size;
        block->used = header;
        block->self = block;
        block->next = m_current;
        m_current = block;
    }
    char* result = reinterpret_cast<char*>(m_current) + m_current->used;
    m_current->used += n;
    return result;
}

char* BlockAllocator::copyString(const char* text, size_t length) {
    char* copy = static_cast<char*>(allocate(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void BlockAllocator::releaseAll() {
    while (m_current) {
        Block* next = m_current->next;
        std::free(m_current);
        m_current = next;
    }
}
