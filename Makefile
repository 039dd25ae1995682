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

# Coverage-guided fuzzing (libFuzzer, clang, with the sanitizers above) of what
# the game reads from files: FUZZ_TARGETS below. `make fuzz SECONDS=600` runs
# every target for SECONDS each, one after another (`make -j5 fuzz` runs them
# side by side); `make fuzz TARGET=scene` runs one. Each target keeps its
# corpus between runs (the record reader's in $(FUZZ_BUILD)/corpus, the others'
# in $(FUZZ_BUILD)/corpus-<target>) and writes what it finds to
# $(FUZZ_BUILD)/artifacts-<target>/.
FUZZ_BUILD ?= build-fuzz
SECONDS ?= 60
#   nrbf    the save-record reader and Base64
#   scene   scene files, loaded, woken and unloaded
#   prefab  prefab files, loaded, instantiated and placed in a scene
#   asset   data-asset files
#   script  --script timelines
FUZZ_TARGETS = nrbf scene prefab asset script
TARGET ?= $(FUZZ_TARGETS)
FUZZ_CXX = clang++ -std=c++20 -O1 -g $(SAN_FLAGS) -fsanitize=fuzzer -I. -DTRUNDLE_LIBFUZZER
FUZZ_SOURCES = tests/engine/prefs/NrbfFuzzTarget.cpp engine/prefs/Nrbf.cpp engine/prefs/NrbfReader.cpp \
  engine/prefs/NrbfWriter.cpp engine/prefs/NrbfJson.cpp engine/prefs/Base64.cpp game/persistence/RecordTypes.cpp

$(FUZZ_BUILD)/nrbf_fuzz: $(FUZZ_SOURCES) $(wildcard engine/prefs/*.h tests/engine/prefs/*.h) game/persistence/RecordTypes.h
	mkdir -p $(FUZZ_BUILD)
	$(FUZZ_CXX) $(FUZZ_SOURCES) -o $@

# The other targets need the whole engine and game: built by CMake with clang
# and the sanitizers (instrumented for the fuzzer) in $(FUZZ_BUILD)/engine.
FUZZ_ENGINE = $(FUZZ_BUILD)/engine
# (clang 14 cannot put UBSan's function-type check and the coverage counters
# together in a coroutine, so that one check is left out here.)
FUZZ_ENGINE_FLAGS = $(SAN_FLAGS) -fno-sanitize=function -fsanitize=fuzzer-no-link
FUZZ_LIBS = $(FUZZ_ENGINE)/libtrundle_app.a $(FUZZ_ENGINE)/libtrundle_game.a $(FUZZ_ENGINE)/libtrundle_engine.a \
  -lfmt -lsqlite3 -lSDL2 -lEGL -lOpenGL -lepoxy -lBulletSoftBody -lBulletDynamics -lBulletCollision -lLinearMath \
  -lDetourCrowd -lDetour -lRecast
FUZZ_INCLUDES = -isystem /usr/include/recastnavigation -isystem /usr/include/stb -isystem /usr/include/SDL2 \
  -isystem /usr/include/bullet -DFMT_SHARED -DTRUNDLE_VERSION='"fuzz"' -DTRUNDLE_SOURCE_ASSETS='"$(CURDIR)/assets"'
KIND_scene = Scene
KIND_prefab = Prefab
KIND_asset = DataAsset

$(FUZZ_ENGINE)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_ENGINE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_ENGINE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(FUZZ_ENGINE_FLAGS)"

fuzz-engine: setup $(FUZZ_ENGINE)/CMakeCache.txt
	cmake --build $(FUZZ_ENGINE) --target trundle_app -j $(JOBS)

$(FUZZ_BUILD)/scene_fuzz $(FUZZ_BUILD)/prefab_fuzz $(FUZZ_BUILD)/asset_fuzz: tests/engine/reflect/AssetFuzzTarget.cpp fuzz-engine
	$(FUZZ_CXX) $(FUZZ_INCLUDES) -DTRUNDLE_FUZZ_KIND=$(KIND_$(patsubst %_fuzz,%,$(notdir $@))) $< $(FUZZ_LIBS) -o $@

$(FUZZ_BUILD)/script_fuzz: tests/app/ScriptFuzzTarget.cpp fuzz-engine
	$(FUZZ_CXX) $(FUZZ_INCLUDES) $< $(FUZZ_LIBS) -o $@

fuzz_corpus = $(if $(filter nrbf,$(1)),$(FUZZ_BUILD)/corpus,$(FUZZ_BUILD)/corpus-$(1))
FUZZ_RUNS = $(addprefix fuzz-,$(FUZZ_TARGETS))
.PHONY: fuzz-engine $(FUZZ_RUNS)

fuzz: $(addprefix fuzz-,$(TARGET))

$(FUZZ_RUNS): fuzz-%: setup $(FUZZ_BUILD)/%_fuzz
	mkdir -p $(call fuzz_corpus,$*) $(FUZZ_BUILD)/artifacts-$*
	$(FUZZ_BUILD)/$*_fuzz -max_total_time=$(SECONDS) -timeout=30 -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/artifacts-$*/ $(call fuzz_corpus,$*)
