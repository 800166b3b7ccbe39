# Set-up, build, test and run of tolvar on Debian 12.
JOBS ?= $(shell nproc)
PACKAGES := g++ cmake make pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev \
            libsdl2-dev liblua5.1-0-dev zlib1g-dev libjpeg62-turbo-dev bison
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test run clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "installing:" $$missing; \
	    $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTOLVAR_TESTS=OFF
	cmake --build build/release -j $(JOBS)

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DTOLVAR_SANITIZE=ON -DTOLVAR_TESTS=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && TOLVAR_NO_MESSAGEBOX=1 ctest --output-on-failure -j $(JOBS)

# The game runs in build/run/bin with its game directory build/run/Tolvar beside it;
# without a display it runs as a dedicated server (Ctrl-C ends it).
HEADLESS := $(if $(DISPLAY)$(WAYLAND_DISPLAY),,-dedicated)
run: build
	mkdir -p build/run/bin build/run/Tolvar/Cfg
	cp build/release/tolvar build/run/bin/
	cd build/run/bin && ./tolvar $(HEADLESS) $(ARGS); status=$$?; echo "tolvar exited with $$status; its log:"; cat debug.log; exit $$status

clean:
	rm -rf build
