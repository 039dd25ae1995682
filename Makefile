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
