# Top-level entry points. `make run` and `make test` install what is missing
# first. `make test` builds and runs the whole suite, window tests included;
# `make check` adds the sanitizer run and a short fuzz run of every target.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all deps build run demo test check asan tsan fuzz fuzz-smoke fuzz-build bench latency startup install package clean

all: build

deps:
	./scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	./$(BUILD)/src/app/zemlo $(ARGS)

demo: deps build
	./tools/run_demo.sh $(BUILD)

test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

check: deps
	$(MAKE) asan
	$(MAKE) fuzz-smoke

asan:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DZEMLO_SANITIZE=address -DZEMLO_GUI=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE slow

tsan:
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DZEMLO_SANITIZE=thread -DZEMLO_GUI=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -LE slow

# Fuzzing with libFuzzer (clang): `make fuzz` runs each target for
# FUZZ_SECONDS, `make fuzz-smoke` (part of `make check`) for
# FUZZ_SMOKE_SECONDS. Each target's output (libFuzzer's and what the code
# under test prints, such as a wild jump of a fuzzed floppy's program) goes
# to $(FUZZ_BUILD)/NAME.log; the terminal gets one line per target, and a
# failing target's last lines. New inputs go to $(FUZZ_BUILD)/corpus-*,
# seeded from tests/fuzz/corpus-*; crashing inputs are written to
# $(FUZZ_BUILD)/. The decoder targets take inputs of up to FUZZ_MAX_LEN
# bytes and a dictionary of their escape sequences, mode words and
# coordinates. Each target runs as one worker, so libFuzzer need not re-read
# its corpus directory for other workers' finds (-reload=0): with thousands
# of inputs grown, that was a twentieth of the time.
FUZZERS            := ascii classic driver_loop floppy host_framing paste profile test_data
FUZZ_SECONDS       ?= 600
FUZZ_SMOKE_SECONDS ?= 20
FUZZ_MAX_LEN       ?= 8192

fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DZEMLO_FUZZ=ON -DZEMLO_GUI=OFF -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addsuffix _fuzzer,$(FUZZERS))

define run-fuzzers
	for f in $(FUZZERS); do \
		dict=$(FUZZ_BUILD)/tests/fuzz/$$f.dict; \
		if [ -f $$dict ]; then extra="-dict=$$dict -max_len=$(FUZZ_MAX_LEN)"; else extra=""; fi; \
		log=$(FUZZ_BUILD)/$$f.log; \
		mkdir -p $(FUZZ_BUILD)/corpus-$$f && \
		if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
			./$(FUZZ_BUILD)/tests/fuzz/$${f}_fuzzer -max_total_time=$(1) -timeout=10 -rss_limit_mb=2048 \
			-print_final_stats=1 -close_fd_mask=1 -reload=0 -artifact_prefix=$(FUZZ_BUILD)/$$f- $$extra \
			$(FUZZ_BUILD)/corpus-$$f tests/fuzz/corpus-$$f > $$log 2>&1; then \
			tail -n 60 $$log; echo "$${f}_fuzzer failed; its whole output is in $$log"; exit 1; \
		fi; \
		echo "$${f}_fuzzer: $$(grep -m1 '^Done' $$log) (output in $$log)"; \
	done
endef

fuzz: fuzz-build
	$(call run-fuzzers,$(FUZZ_SECONDS))

fuzz-smoke: fuzz-build
	$(call run-fuzzers,$(FUZZ_SMOKE_SECONDS))

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b; done

# Key-to-echo latency on a virtual X display, beside xterm when installed.
# LATENCY_TRACE=1 adds where Zemlo's time goes, from its trace.
LATENCY_KEYS ?= 100
LATENCY_TRACE ?= 0
latency: build
	xvfb-run -a -s "-screen 0 1600x1400x24 -noreset" ./$(BUILD)/tools/zemlo-latency --zemlo $(abspath $(BUILD))/src/app/zemlo \
		--keys $(LATENCY_KEYS) --trace $(LATENCY_TRACE) $$(command -v xterm >/dev/null && echo --xterm xterm)

# Launch to mapped window and resident memory after mapping on a virtual X
# display, beside xterm when installed: median and minimum over
# STARTUP_LAUNCHES launches. STARTUP_COMPARE=OTHER/zemlo measures another
# build in the same run.
STARTUP_LAUNCHES ?= 20
STARTUP_COMPARE ?=
startup: build
	xvfb-run -a -s "-screen 0 1600x1400x24 -noreset" ./$(BUILD)/tools/zemlo-startup --zemlo $(abspath $(BUILD))/src/app/zemlo \
		$(if $(STARTUP_COMPARE),--zemlo $(abspath $(STARTUP_COMPARE))) --launches $(STARTUP_LAUNCHES) \
		$$(command -v xterm >/dev/null && echo --xterm xterm)

# Both build only what they install; the package lands in $(BUILD)/package.
PREFIX ?= /usr/local
install: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target zemlo_installables
	cmake --install $(BUILD) --prefix $(PREFIX)

package: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target zemlo_installables
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
