// A local Yjs websocket service for the sync tests and the benchmark.
// Listens on 127.0.0.1 at a free port, prints {"port": N} as its first line,
// and ends when its standard input closes (so it never outlives its test).
// With TARVO_SYNC_TEST_TOKEN set, a connection whose "token" query parameter
// differs is refused, as the real service refuses a wrong token.
import http from 'node:http'
import WebSocket from 'ws'
import { setupWSConnection } from '@y/websocket-server/utils'

const expectedToken = process.env.TARVO_SYNC_TEST_TOKEN || ''
const wss = new WebSocket.Server({ noServer: true })
wss.on('connection', setupWSConnection)

const server = http.createServer((_request, response) => {
  response.writeHead(200, { 'Content-Type': 'text/plain' })
  response.end('okay')
})
server.on('upgrade', (request, socket, head) => {
  const url = new URL(request.url, 'http://127.0.0.1')
  if (expectedToken && url.searchParams.get('token') !== expectedToken) {
    socket.write('HTTP/1.1 401 Unauthorized\r\nConnection: close\r\n\r\n')
    socket.destroy()
    return
  }
  wss.handleUpgrade(request, socket, head, ws => wss.emit('connection', ws, request))
})
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(JSON.stringify({ port: server.address().port }) + '\n')
})

process.stdin.on('end', () => process.exit(0))
process.stdin.on('error', () => process.exit(0))
process.stdin.resume()
