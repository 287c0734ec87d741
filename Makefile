# The project's two commands. Both first make sure the Debian packages are there.
PRESETS := x64 x86 asan
JOBS ?= $(shell nproc)

.PHONY: all deps test demo build fuzz fuzz-smoke clean $(addprefix build-,$(PRESETS)) $(addprefix test-,$(PRESETS))

all: build

deps:
	@scripts/install-deps

build-%: deps
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* -j $(JOBS)

test-%: build-%
	@ctest --preset $* -j $(JOBS)

build: build-x64 build-x86

# Builds the three presets and runs both suites in each.
test: $(addprefix test-,$(PRESETS))
	@echo "make test: all suites passed in x64, x86 and asan"

demo: build-x64 build-x86
	@scripts/demo

fuzz: deps
	@scripts/fuzz

# Each fuzz target for 30 seconds, as CI runs them (a clang build in build/fuzz).
fuzz-smoke: deps
	@scripts/fuzz --smoke

clean:
	rm -rf build
