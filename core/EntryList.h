#pragma once
// The list that holds the entries. A list, because screens keep references to nodes while the
// list changes around them; its nodes come from large blocks instead of one heap allocation
// each, which makes a million-entry ledger a few hundred allocations, as dense as its records.
#include <cstddef>
#include <cstring>
#include <list>
#include <new>
#include <type_traits>
#include <utility>

#include "core/Records.h"

namespace kov {

// Hands out nodes of one size, carved in order from blocks that grow up to a few megabytes;
// freed nodes are taken again first. Blocks are never given back: they hold a ledger's
// entries, which live as long as the program, and memory freed by a smaller ledger is reused
// by the next one. Each thread has its own pool (a node freed on another thread joins that
// thread's free list, which is safe as blocks stay).
class NodePool {
public:
    explicit NodePool(std::size_t nodeSize);
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    void* Allocate() {
        if (free_ != nullptr) {
            FreeNode* node = free_;
            free_ = node->next;
            return node;
        }
        if (next_ == end_) NewBlock();
        void* node = next_;
        next_ += size_;
        return node;
    }
    void Free(void* node) {
        auto* n = static_cast<FreeNode*>(node);
        n->next = free_;
        free_ = n;
    }

    // The pool for nodes of Size bytes on this thread. Never destroyed: nodes may outlive the
    // thread's other objects (a ledger left to the end of the process).
    template <std::size_t Size>
    static NodePool& ForSize() {
        static thread_local NodePool* pool = new NodePool(Size);
        return *pool;
    }

private:
    struct FreeNode {
        FreeNode* next;
    };
    void NewBlock();

    std::size_t size_;
    FreeNode* free_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t blockBytes_;
};

// A record's bytes as a file holds them: a list element constructed from them is copied in
// whole, without being cleared first.
struct RecordBytes {
    const char* bytes;
};

// A stateless allocator over the NodePool of its element's size: every instance is equal, so
// the lists behave as with std::allocator (moves and swaps take the nodes as they are).
template <typename T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (kPooled && n == 1) return static_cast<T*>(Pool().Allocate());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (kPooled && n == 1) {
            Pool().Free(p);
        } else {
            ::operator delete(p);
        }
    }

    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    void construct(U* p, RecordBytes from) noexcept {
        static_assert(std::is_trivially_copyable_v<U>);
        ::new (static_cast<void*>(p)) U;
        std::memcpy(static_cast<void*>(p), from.bytes, sizeof(U));
    }

    template <typename U>
    friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
        return true;
    }

private:
    // Under AddressSanitizer every node is its own allocation, so that a node used after its
    // removal is caught.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif
#else
    static constexpr bool kPooled = true;
#endif

    static NodePool& Pool() {
        // A free node holds a pointer.
        constexpr std::size_t kAlign = alignof(T) > alignof(void*) ? alignof(T) : alignof(void*);
        constexpr std::size_t kSize = (sizeof(T) + kAlign - 1) / kAlign * kAlign;
        return NodePool::ForSize < kSize < sizeof(void*) ? sizeof(void*) : kSize > ();
    }
};

using EntryList = std::list<DatRecord, PoolAllocator<DatRecord>>;

}  // namespace kov
