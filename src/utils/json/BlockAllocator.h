#pragma once
// A chain of heap blocks from which a JSON document takes its nodes and the
// names and strings it copies. Single allocations are never returned; the
// whole chain goes at once, which keeps building and dropping a document to
// a few heap calls.

#include <cstddef>

class BlockAllocator {
public:
    explicit BlockAllocator(size_t blockSize = 1024);
    ~BlockAllocator();
    BlockAllocator(const BlockAllocator&) = delete;
    BlockAllocator& operator=(const BlockAllocator&) = delete;

    // n bytes, aligned for any scalar; never null (the process aborts when
    // the heap is exhausted).
    void* allocate(size_t n);
    // Copies a zero-terminated text into the chain.
    char* copyString(const char* text, size_t length);
    void releaseAll();

private:
    struct Block {
        size_t size;  // whole block in bytes, header included
        size_t used;  // bytes used, header included
        Block* self;
        Block* next;
    };

    Block* m_current = nullptr;
    size_t m_blockSize;
};
