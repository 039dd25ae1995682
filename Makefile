# Entry points for people and CI. Every target installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: setup build play test bench clean

setup:
	@bash scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/trundle $(ARGS)

test: build
	cd $(BUILD) && ./trundle_tests --gtest_brief=1

bench: build
	./$(BUILD)/trundle_bench

clean:
	rm -rf $(BUILD)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
SAN_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all

.PHONY: test-asan fuzz

test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SAN_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ./trundle_tests --gtest_brief=1

# Coverage-guided fuzzing (libFuzzer, clang) of the record reader and Base64,
# for SECONDS seconds: make fuzz SECONDS=600. The corpus is kept between runs.
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60
FUZZ_SOURCES = tests/engine/prefs/NrbfFuzzTarget.cpp engine/prefs/Nrbf.cpp engine/prefs/NrbfReader.cpp \
  engine/prefs/NrbfWriter.cpp engine/prefs/NrbfJson.cpp engine/prefs/Base64.cpp game/persistence/RecordTypes.cpp

$(FUZZ_BUILD)/nrbf_fuzz: $(FUZZ_SOURCES) $(wildcard engine/prefs/*.h tests/engine/prefs/*.h) game/persistence/RecordTypes.h
	mkdir -p $(FUZZ_BUILD)
	clang++ -std=c++20 -O1 -g $(SAN_FLAGS) -fsanitize=fuzzer -I. -DTRUNDLE_LIBFUZZER $(FUZZ_SOURCES) -o $@

fuzz: setup $(FUZZ_BUILD)/nrbf_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/nrbf_fuzz -max_total_time=$(SECONDS) -print_final_stats=1 $(FUZZ_BUILD)/corpus
