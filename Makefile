# A thin front for CMake: `make run` and `make test` are all a newcomer types.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build web run test setup sanitize format clean

all: build

setup:
	@sh tools/setup.sh

# CMake's configure looks for the packages setup installs, so under `make -j`
# it must wait for setup; order-only, so a configured build is not redone.
$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Starts the editor in demo/ on a demo scenario and map of our own, written
# there the first time only.
run: build
	@sh tools/run_demo.sh $(BUILD)

# The npm packages the lock file names, no others: the page's PNG decoder,
# esbuild and Biome that bundle and hold its script, and its tests' drivers
# and axe.
node_modules/.package-lock.json: package-lock.json | setup
	npm ci --no-audit --no-fund

# The page, build/web/morlit.html: one file to open in any browser.
web: build node_modules/.package-lock.json
	cmake --build $(BUILD) --target morlit_page

test: build web
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: setup
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMORLIT_SANITIZE=ON -DMORLIT_BENCH=OFF -DMORLIT_WEB=OFF
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# The C++ by clang-format; the page's JavaScript and CSS by Biome.
format: node_modules/.package-lock.json
	clang-format -i $$(git ls-files '*.cpp' '*.h')
	npx biome check --write .

clean:
	rm -rf $(BUILD) build-sanitize node_modules
