# Set-up, build, test and run of tolvar on Debian 12.
JOBS ?= $(shell nproc)
PACKAGES := g++ cmake make pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev \
            libsdl2-dev liblua5.1-0-dev zlib1g-dev libjpeg62-turbo-dev libopenal-dev bison \
            libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libfreetype-dev fonts-dejavu-core \
            libmeshoptimizer-dev libavformat-dev libavcodec-dev libswscale-dev libsndfile1-dev xvfb xdotool imagemagick \
            locales
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
BENCH_PACKAGES := libluajit-5.1-dev libimgui-dev libembree-dev libbullet-dev librecast-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test tsan heap bench run fuzz fuzz-build fuzz-smoke clean

# Installs the packages of the list that are missing.
define install
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "installing:" $$missing; \
	    $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi
endef

deps:
	$(call install,$(PACKAGES))

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTOLVAR_TESTS=OFF
	cmake --build build/release -j $(JOBS)

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DTOLVAR_SANITIZE=ON -DTOLVAR_TESTS=ON -DTOLVAR_WERROR=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && TOLVAR_NO_MESSAGEBOX=1 ctest --output-on-failure -j $(JOBS)
	$(MAKE) tsan
	$(MAKE) heap
	$(MAKE) fuzz-smoke

# The tests of the threads the sound driver runs (the streaming workers), under
# ThreadSanitizer in a build of their own: it cannot share the address sanitizer's.
tsan: deps
	cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTOLVAR_TSAN=ON -DTOLVAR_TESTS=OFF
	cmake --build build/tsan -j $(JOBS) --target tsan_tests
	TOLVAR_NO_MESSAGEBOX=1 ALSOFT_DRIVERS=null ALSOFT_CONF= TSAN_OPTIONS=halt_on_error=1 build/tsan/tsan_tests

# The C heap's thresholds and reserve, in a build without the sanitizers, whose own
# allocators would take the heap's place: the platform layer and its tests alone.
heap: deps
	cmake -S . -B build/heap -DCMAKE_BUILD_TYPE=Debug -DTOLVAR_HEAP_TESTS=ON -DTOLVAR_TESTS=OFF
	cmake --build build/heap -j $(JOBS) --target heap_tests
	TOLVAR_NO_MESSAGEBOX=1 build/heap/heap_tests

# Benchmarks against their peers, on a release build; run by hand, never by CI.
# `make bench ARGS=--benchmark_filter=Arc` passes options to every benchmark executable.
bench: deps
	$(call install,$(BENCH_PACKAGES))
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DTOLVAR_TESTS=OFF -DTOLVAR_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/*_bench; do $$b $(ARGS) || exit 1; done

# The game runs in build/content/bin with its game directory build/content/Tolvar
# beside it, which mkcontent makes afresh from content/src and from code but for
# the player's settings in Tolvar/Cfg, which it writes only where none stand; without
# a display it runs as a dedicated server (Ctrl-C ends it).
HEADLESS := $(if $(DISPLAY)$(WAYLAND_DISPLAY),,-dedicated)
run: build
	build/release/mkcontent --out build/content all
	cp build/release/tolvar build/content/bin/
	@cd build/content/bin && ./tolvar $(HEADLESS) $(ARGS); status=$$?; \
	    echo "tolvar exited with $$status; its log is build/content/bin/debug.log"; exit $$status

# The fuzz targets of the loaders and their seeds, in build/fuzz (clang, libFuzzer, ASan+UBSan).
# FUZZ=name also runs that target for FUZZ_SECONDS; what it finds lands in build/fuzz/artifacts/name.
# Targets that write their own seeds (prjload, saveload) write them into its corpus first.
FUZZ_SECONDS ?= 600
fuzz-build: deps
	$(call install,$(FUZZ_PACKAGES))
	CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVAR_FUZZ=ON -DTOLVAR_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target fuzz_all

# Every target over its seeds, as `make test` runs it, so that no fuzz build
# breaks unseen: each seed once, no mutation, so that the result is the same on
# every run (finding faults is `make fuzz FUZZ=name`).
fuzz-smoke: fuzz-build
	@for f in build/fuzz/fuzz_*; do \
	    n=$${f#build/fuzz/fuzz_}; rm -rf build/fuzz/smoke/$$n; \
	    mkdir -p build/fuzz/smoke/$$n build/fuzz/corpus/$$n build/fuzz/artifacts/$$n; \
	    dict=; [ -f fuzz/dict/$$n.dict ] && dict=-dict=fuzz/dict/$$n.dict; \
	    echo "fuzz_$$n over its seeds"; \
	    TOLVAR_FUZZ_SEEDS=build/fuzz/corpus/$$n $$f build/fuzz/smoke/$$n build/fuzz/corpus/$$n $$dict -timeout=10 \
	        -runs=0 -close_fd_mask=3 -artifact_prefix=build/fuzz/artifacts/$$n/ \
	        > build/fuzz/smoke/$$n.log 2>&1 || { echo "fuzz_$$n failed; its log:"; tail -50 build/fuzz/smoke/$$n.log; exit 1; }; \
	done

fuzz: fuzz-build
ifneq ($(FUZZ),)
	mkdir -p build/fuzz/artifacts/$(FUZZ) build/fuzz/corpus/$(FUZZ)
	TOLVAR_FUZZ_SEEDS=build/fuzz/corpus/$(FUZZ) build/fuzz/fuzz_$(FUZZ) build/fuzz/corpus/$(FUZZ) \
	    $(if $(wildcard fuzz/dict/$(FUZZ).dict),-dict=fuzz/dict/$(FUZZ).dict) -timeout=10 \
	    -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=3 -print_final_stats=1 \
	    -artifact_prefix=build/fuzz/artifacts/$(FUZZ)/
endif

clean:
	rm -rf build
