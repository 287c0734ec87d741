# The project's two commands. Both first make sure the Debian packages are there.
# win64 and win32 are the MinGW-w64 builds, run under Wine; each comes after
# the Linux build of its width, whose hostsim and module its same_as_linux
# test compares with (win64 with x64, win32 with x86): the order below, and
# the prerequisites after the rules, which keep it under make -j too.
PRESETS := x64 x86 asan win64 win32
JOBS ?= $(shell nproc)

.PHONY: all deps deps-demo test demo bench dist build fuzz fuzz-smoke validate-full clean

all: build

# Every package (the tests, the Windows builds, Wine, ...), or only the demo's.
deps:
	@scripts/install-deps test
deps-demo:
	@scripts/install-deps demo

# One configure+build and one ctest rule per preset. (Written out with
# define/eval: make ignores pattern rules for targets declared .PHONY.)
# CI builds with warnings as errors, so a warning cannot land.
WERROR := $(if $(CI),-DPLINQ_WERROR=ON,)

define preset_rules
.PHONY: build-$(1) test-$(1)
build-$(1): deps
	cmake --preset $(1) $(WERROR) -DPLINQ_TESTS=ON >/dev/null
	cmake --build --preset $(1) -j $(JOBS)
test-$(1): build-$(1)
	ctest --preset $(1) -j $(JOBS)
endef
$(foreach p,$(PRESETS),$(eval $(call preset_rules,$(p))))
test-win64: build-x64
test-win32: build-x86

build: build-x64 build-x86

# Builds the five presets and runs every suite in each.
test: $(addprefix test-,$(PRESETS))
	@echo "make test: all suites passed in $(PRESETS)"

# The demo builds what it shows and no test program: both modules, the icon
# tool and hostsim, in the x64 build and in the x86 one (whose hostsim and
# module it runs natively, or through qemu-i386 where i386 code does not
# run: cmake/i386-toolchain.cmake), of the Demo build type (-O1, no debug
# information; CMakeLists.txt). A later `make test` configures the same
# build folders with the presets' type and the tests again.
DEMO_TARGETS := plinq_module icon_header hostsim
DEMO_CONFIG := -DPLINQ_TESTS=OFF -DCMAKE_BUILD_TYPE=Demo
demo: deps-demo
	cmake --preset x64 $(WERROR) $(DEMO_CONFIG) >/dev/null
	cmake --build --preset x64 -j $(JOBS) --target $(DEMO_TARGETS)
	cmake --preset x86 $(WERROR) $(DEMO_CONFIG) >/dev/null
	cmake --build --preset x86 -j $(JOBS) --target $(DEMO_TARGETS)
	@scripts/demo

# The benchmarks' figures against their targets (scripts/bench); fails when
# a counted figure (host calls, instructions) misses its target.
bench: build-x64
	@scripts/bench

# The release archives: both modules, the icon tool and the 64-bit hostsim in
# release form, packed by CPack into build/release-x64/plinq_sliders-VERSION-
# linux.tar.gz, then unpacked and checked (the dist_archive test); and the
# same for Windows, packed by CPack from the win64 build (with the win32
# build's DLL) into build/release-x64/plinq_sliders-VERSION-windows.zip and
# checked by scripts/check-dist-windows (the 32-bit DLL with the win32
# build's hostsim.exe where Wine runs 32-bit programs).
VERSION := $(shell sed -n 's/^project.plinq_sliders VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
dist: deps
	cmake --preset release-x86 $(WERROR) >/dev/null
	cmake --build --preset release-x86 -j $(JOBS)
	cmake --preset release-x64 $(WERROR) >/dev/null
	cmake --build --preset release-x64 -j $(JOBS)
	cd build/release-x64 && cpack
	ctest --test-dir build/release-x64 -R '^dist_archive$$' --output-on-failure
	cmake --preset win32 $(WERROR) >/dev/null
	cmake --build --preset win32 -j $(JOBS) --target plinq_module hostsim wine_probe
	cmake --preset win64 $(WERROR) >/dev/null
	cmake --build --preset win64 -j $(JOBS) --target plinq_module hostsim icon_header
	cd build/win64 && cpack -B $(CURDIR)/build/release-x64
	scripts/check-dist-windows build/release-x64/plinq_sliders-$(VERSION)-windows.zip build/release-x64

# The validator's full run, for a release: every check at level 10 (100 times
# the smoke run's counts) on the x64 module, with the scene files the x86
# build wrote. The seed comes from the clock and is printed; each FAIL line
# says how to replay it. Give SEED=N to repeat a run.
validate-full: deps
	cmake --preset x64 $(WERROR) >/dev/null
	cmake --build --preset x64 -j $(JOBS) --target hostsim plinq_module
	build/x64/hostsim validate build/x64/plinq_Vorelith_64.so --level 10 \
	  --scenes tests/fixtures/scenes/made_by_x86 --junit build/x64/validate-full.junit.xml \
	  $(if $(SEED),--seed $(SEED),)

fuzz: deps
	@scripts/fuzz

# Each fuzz target for 30 seconds, as CI runs them (a clang build in build/fuzz).
fuzz-smoke: deps
	@scripts/fuzz --smoke

clean:
	rm -rf build
