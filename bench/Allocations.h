#pragma once
// Heap allocations made so far by this benchmark program: the global
// operators new and delete are replaced (malloc-backed) in Allocations.cpp
// to count them, so a benchmark can report allocations per frame.
long long AllocationCount();
